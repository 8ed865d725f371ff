#include <cstdio>

int main() {
    std::puts("tonkerel-server");
    return 0;
}
