// Preloaded into a test process to make it a system without libcurl: every attempt to open a
// libcurl fails, as it does where none is installed.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <string.h>

void* dlopen (const char* file, int mode)
{
    static void* (*openLibrary) (const char*, int);
    if (openLibrary == NULL)
        openLibrary = (void* (*) (const char*, int)) dlsym (RTLD_NEXT, "dlopen");
    if (file != NULL && strstr (file, "libcurl") != NULL)
        return NULL;
    return openLibrary (file, mode);
}
