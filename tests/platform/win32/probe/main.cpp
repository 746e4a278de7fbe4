// Carries Kestrune.exe's version resource and nothing else.
int main() {
    return 0;
}
