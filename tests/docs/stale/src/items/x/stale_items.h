#pragma once
// Fixture: classes a status page still calls missing.
class CStaleClass : public Base {};
// clang-format off
// A long base list wraps before its colon.
class CStaleWrapped
    : public Base {
};
// clang-format on
class CRunNow {};
class CForwardOnly;
