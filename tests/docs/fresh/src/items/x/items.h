#pragma once
// Fixture: a class built and not run, and a forward declaration of one not built.
class CBuiltNotRun {};
class CNotBuiltYet;
