// Sanitizer builds only: libraries opened at run time stay loaded until the process ends. The
// GL and sound drivers that SDL and OpenAL unload at exit still hold memory then, and once
// their code is gone the leak checker can neither name them nor see what their globals point
// to; kept loaded, that memory is reachable and every report it makes names its library.
extern "C" int dlclose(void* /*handle*/) {
    return 0;
}
