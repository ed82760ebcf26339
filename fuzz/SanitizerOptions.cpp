// The address sanitizer's settings for the libFuzzer builds of the targets;
// ASAN_OPTIONS still overrides them. Freed memory waits in quarantine for
// 16 MB of later frees, not the default 256 MB, before it is handed out
// again. That is more than the whole run of one input frees, so a use after
// free within a run is still caught; and the allocator hands out memory it
// has already touched instead of fresh pages, whose faults took about a
// quarter of the time of each input.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
