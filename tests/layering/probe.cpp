// Built only by the layering tests: it names, through TW_PROBE_HEADER, a header that the folder
// it pretends to belong to must not reach. The test passes when the compiler cannot find it.
#include TW_PROBE_HEADER

int twLayeringProbe() {
    return 0;
}
