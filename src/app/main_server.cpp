#include <cstdio>

int main(int argc, char** argv) {
    std::puts("poptower-server: not assembled yet.");
    return 0;
}
