// A pmars.exe of the tests' own that faults at once, writing to an address that does not exist.
int main() {
    // Volatile both: the compiler can neither see the null and put a trap here nor drop the write.
    volatile int* volatile address = nullptr;
    *address = 1;
    return 0;
}
