#pragma once

#include <cstddef>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace pedflow {

// Allocator for the run's large tables. Requests of 1 MB and more get their own
// mapping, aligned to 2 MB and marked for huge pages where the system offers
// them: a large run otherwise spends most of its time in page faults.
template <class T>
struct BigAllocator {
    using value_type = T;

    BigAllocator() = default;
    template <class U>
    BigAllocator(const BigAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
#if defined(__linux__)
        if (bytes >= Threshold) {
            const std::size_t length = roundUp(bytes);
            void* raw = mmap(nullptr, length + Huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (raw == MAP_FAILED)
                throw std::bad_alloc();
            // Keep the 2 MB-aligned part and return the rest.
            char* base = static_cast<char*>(raw);
            char* aligned = reinterpret_cast<char*>((reinterpret_cast<std::size_t>(base) + Huge - 1) & ~(Huge - 1));
            if (aligned > base)
                munmap(base, static_cast<std::size_t>(aligned - base));
            const std::size_t tail = static_cast<std::size_t>((base + length + Huge) - (aligned + length));
            if (tail > 0)
                munmap(aligned + length, tail);
            madvise(aligned, length, MADV_HUGEPAGE);
            return reinterpret_cast<T*>(aligned);
        }
#endif
        return static_cast<T*>(::operator new(bytes));
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
#if defined(__linux__)
        if (n * sizeof(T) >= Threshold) {
            munmap(p, roundUp(n * sizeof(T)));
            return;
        }
#endif
        ::operator delete(p);
    }

    template <class U>
    bool operator==(const BigAllocator<U>&) const noexcept
    {
        return true;
    }

private:
    static constexpr std::size_t Threshold = std::size_t(1) << 20;
    static constexpr std::size_t Huge = std::size_t(2) << 20;
    static std::size_t roundUp(std::size_t bytes) { return (bytes + Huge - 1) & ~(Huge - 1); }
};

template <class T>
using BigVector = std::vector<T, BigAllocator<T>>;

} // namespace pedflow
