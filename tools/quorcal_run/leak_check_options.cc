// The leak checker's options of every program that loads and unloads the library and the
// stand-ins (the host and its tests). In a sanitised build the checker's tracer crashed at exit
// in some runs while it read the thread-local blocks of the unloaded libraries (the runtime's
// own fault, the run had passed). Not scanning those blocks as roots can only report more
// leaks, never hide one. A file of its own, linked into each program: from a static library
// the linker would leave it out, nothing asking for it.

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options() {
    return "use_tls=0";
}

// With the thread-local blocks unscanned, the C library's per-thread message buffer of the
// dynamic loader (kept until the thread ends, and the main thread outlives the check) would
// read as a leak.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:_dlerror_run\n";
}
