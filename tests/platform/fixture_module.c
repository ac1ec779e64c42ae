/* A tiny shared library for the module loader's tests. */
int FixtureAnswer(void) {
    return 42;
}
