#include <cstdio>

int main(int argc, char** argv) {
    std::puts("poptower: the game is not assembled yet.");
    return 0;
}
