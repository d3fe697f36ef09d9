#include <cstdio>

int main() {
    std::puts("contrail " CONTRAIL_VERSION);
    return 0;
}
