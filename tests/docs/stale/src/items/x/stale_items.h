#pragma once
// Fixture: classes a status page still calls missing.
class CStaleClass : public Base {
};
class CStaleWrapped
    : public Base {
};
class CRunNow {};
class CForwardOnly;
