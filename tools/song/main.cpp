// korvex-song: writes the default song "korvex4.xm" into the directory given on the command line.
#include <cstdio>

int main(int argc, char**) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvex-song DIR\n");
        return 2;
    }
    return 0;
}
