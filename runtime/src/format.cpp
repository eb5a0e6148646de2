#include "hvx/rt/format.h"

#include <cstdint>

namespace hvx::rt {

namespace {

// (hi:lo) / d and its remainder, for hi < d: one divide instruction on the
// i386, no call into the 64-bit division helpers.
uint32_t Divide(uint32_t hi, uint32_t lo, uint32_t d, uint32_t* remainder) {
#if defined(__i386__)
    uint32_t q, r;
    __asm__("divl %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d));
    *remainder = r;
    return q;
#else
    const uint64_t t = (static_cast<uint64_t>(hi) << 32) | lo;
    *remainder = static_cast<uint32_t>(t % d);
    return static_cast<uint32_t>(t / d);
#endif
}

// The output buffer: keeps what fits, counts everything.
struct Out {
    char* p;
    size_t room;   // characters that may still be stored (size - 1)
    size_t count = 0;

    void Put(char c) {
        if (count < room) p[count] = c;
        ++count;
    }
    void Put(const char* s, size_t n) {
        for (size_t i = 0; i < n; ++i) Put(s[i]);
    }
    void Repeat(char c, size_t n) {
        while (n--) Put(c);
    }
};

struct Spec {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = 0;
    int precision = -1;   // -1: none given
};

// Writes prefix (sign, "0x") and body padded to the conversion's width.
// zeros: leading zeros the body needs before it (integer precision).
void Field(Out& out, const Spec& s, const char* prefix, size_t prefixLen, size_t zeros,
           const char* body, size_t bodyLen, bool zeroPad) {
    const size_t len = prefixLen + zeros + bodyLen;
    const size_t pad = static_cast<size_t>(s.width) > len ? static_cast<size_t>(s.width) - len : 0;
    if (!s.left && !zeroPad) out.Repeat(' ', pad);
    out.Put(prefix, prefixLen);
    if (!s.left && zeroPad) out.Repeat('0', pad);
    out.Repeat('0', zeros);
    out.Put(body, bodyLen);
    if (s.left) out.Repeat(' ', pad);
}

void Integer(Out& out, const Spec& s, uintmax_t value, bool negative, unsigned base, bool upper,
             bool isSigned) {
    char digits[24];
    size_t n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    for (uintmax_t v = value; v != 0;) {
        const uint32_t hi = static_cast<uint32_t>(v >> 32);
        uint32_t r;
        const uint32_t lo = Divide(hi % base, static_cast<uint32_t>(v), base, &r);
        v = (static_cast<uintmax_t>(hi / base) << 32) | lo;
        digits[sizeof digits - ++n] = set[r];
    }
    const size_t precision = s.precision < 0 ? 1 : static_cast<size_t>(s.precision);
    size_t zeros = precision > n ? precision - n : 0;
    char prefix[2];
    size_t prefixLen = 0;
    if (isSigned) {
        if (negative) prefix[prefixLen++] = '-';
        else if (s.plus) prefix[prefixLen++] = '+';
        else if (s.space) prefix[prefixLen++] = ' ';
    }
    if (s.alt && base == 16 && value != 0) {
        prefix[prefixLen++] = '0';
        prefix[prefixLen++] = upper ? 'X' : 'x';
    }
    Field(out, s, prefix, prefixLen, zeros, digits + sizeof digits - n, n,
          s.zero && s.precision < 0);
}

// A nonnegative integer of up to kWords 32-bit words, least significant
// first: large enough for any double times 10^kMaxDigits.
constexpr int kMaxDigits = 1074;   // a double has at most 1074 fraction digits
constexpr int kWords = 150;

struct Big {
    uint32_t w[kWords];
    int n = 0;   // words in use; no leading zero words

    explicit Big(uint64_t v) {
        while (v) {
            w[n++] = static_cast<uint32_t>(v);
            v >>= 32;
        }
    }
    bool Zero() const { return n == 0; }
    void MulSmall(uint32_t m) {
        uint32_t carry = 0;
        for (int i = 0; i < n; ++i) {
            const uint64_t t = static_cast<uint64_t>(w[i]) * m + carry;
            w[i] = static_cast<uint32_t>(t);
            carry = static_cast<uint32_t>(t >> 32);
        }
        if (carry) w[n++] = carry;
    }
    void AddOne() {
        for (int i = 0; i < n; ++i) {
            if (++w[i] != 0) return;
        }
        w[n++] = 1;
    }
    // Bit `i` (0 is the least significant).
    bool Bit(int i) const {
        const int word = i / 32;
        return word < n && ((w[word] >> (i % 32)) & 1u) != 0;
    }
    // Whether any bit below `i` is set.
    bool AnyBelow(int i) const {
        const int word = i / 32;
        for (int k = 0; k < word && k < n; ++k) {
            if (w[k]) return true;
        }
        return word < n && (w[word] & ((1u << (i % 32)) - 1u)) != 0;
    }
    void ShiftRight(int bits) {
        const int words = bits / 32, rest = bits % 32;
        for (int i = 0; i < n; ++i) {
            const int src = i + words;
            uint32_t lo = src < n ? w[src] : 0;
            uint32_t hi = src + 1 < n ? w[src + 1] : 0;
            w[i] = rest ? (lo >> rest) | (hi << (32 - rest)) : lo;
        }
        Trim();
    }
    uint32_t DivSmall(uint32_t d) {
        uint32_t rem = 0;
        for (int i = n - 1; i >= 0; --i) w[i] = Divide(rem, w[i], d, &rem);
        Trim();
        return rem;
    }
    void Trim() {
        while (n > 0 && w[n - 1] == 0) --n;
    }
};

void MulPow10(Big& b, int p) {
    for (; p >= 9; p -= 9) b.MulSmall(1000000000u);
    static const uint32_t small[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    if (p > 0) b.MulSmall(small[p]);
}

void Fixed(Out& out, const Spec& s, double value, bool upper) {
    uint64_t bits;
    __builtin_memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);

    char sign[1];
    size_t signLen = 0;
    if (negative) sign[signLen++] = '-';
    else if (s.plus) sign[signLen++] = '+';
    else if (s.space) sign[signLen++] = ' ';

    if (field == 0x7FF) {
        const char* text = fraction ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
        Field(out, s, sign, signLen, 0, text, 3, false);
        return;
    }
    const int precision = s.precision < 0 ? 6 : s.precision;
    const int exact = precision < kMaxDigits ? precision : kMaxDigits;   // further digits are 0
    const uint64_t mantissa = field ? fraction | (uint64_t{1} << 52) : fraction;
    const int exponent = (field ? field : 1) - 1075;   // value = mantissa * 2^exponent

    // r = value * 10^exact, rounded to an integer, ties to even.
    Big r(mantissa);
    if (exponent >= 0) {
        int e = exponent;
        for (; e >= 31; e -= 31) r.MulSmall(1u << 31);
        r.MulSmall(1u << e);
        MulPow10(r, exact);
    } else {
        MulPow10(r, exact);
        const int k = -exponent;
        const bool half = r.Bit(k - 1), beyond = r.AnyBelow(k - 1);
        r.ShiftRight(k);
        if (half && (beyond || r.Bit(0))) r.AddOne();
    }

    // Decimal digits of r, most significant first, at least exact + 1.
    static_assert(kWords * 32 * 30103 / 100000 + 10 < 1500, "digit buffer");
    char digits[1500];
    int n = 0;
    while (!r.Zero()) {
        uint32_t chunk = r.DivSmall(1000000000u);
        const bool last = r.Zero();
        for (int i = 0; i < 9 && (!last || chunk != 0); ++i) {
            digits[sizeof digits - ++n] = static_cast<char>('0' + chunk % 10);
            chunk /= 10;
        }
    }
    while (n < exact + 1) digits[sizeof digits - ++n] = '0';
    const char* d = digits + sizeof digits - n;
    const size_t whole = static_cast<size_t>(n - exact);
    const bool point = precision > 0 || s.alt;
    const size_t len = signLen + whole + (point ? 1 : 0) + static_cast<size_t>(precision);
    const size_t pad = static_cast<size_t>(s.width) > len ? static_cast<size_t>(s.width) - len : 0;
    if (!s.left && !s.zero) out.Repeat(' ', pad);
    out.Put(sign, signLen);
    if (!s.left && s.zero) out.Repeat('0', pad);
    out.Put(d, whole);
    if (point) out.Put('.');
    out.Put(d + whole, static_cast<size_t>(exact));
    out.Repeat('0', static_cast<size_t>(precision - exact));
    if (s.left) out.Repeat(' ', pad);
}

}  // namespace

int FormatV(char* buffer, size_t size, const char* format, va_list args) {
    Out out{buffer, size ? size - 1 : 0};
    va_list ap;
    va_copy(ap, args);
    int result = 0;
    for (const char* f = format; *f;) {
        if (*f != '%') {
            out.Put(*f++);
            continue;
        }
        ++f;
        Spec s;
        for (;; ++f) {
            if (*f == '-') s.left = true;
            else if (*f == '+') s.plus = true;
            else if (*f == ' ') s.space = true;
            else if (*f == '#') s.alt = true;
            else if (*f == '0') s.zero = true;
            else break;
        }
        if (*f == '*') {
            s.width = va_arg(ap, int);
            if (s.width < 0) {
                s.left = true;
                s.width = -s.width;
            }
            ++f;
        } else {
            while (*f >= '0' && *f <= '9') s.width = s.width * 10 + (*f++ - '0');
        }
        if (*f == '.') {
            ++f;
            s.precision = 0;
            if (*f == '*') {
                s.precision = va_arg(ap, int);
                if (s.precision < 0) s.precision = -1;
                ++f;
            } else {
                while (*f >= '0' && *f <= '9') s.precision = s.precision * 10 + (*f++ - '0');
            }
        }
        if (s.left) s.zero = false;
        // Sizes: 0 int, 1 hh, 2 h, 3 l, 4 ll, 5 intmax_t, 6 size_t, 7 ptrdiff_t, 8 L.
        int size = 0;
        switch (*f) {
        case 'h': size = f[1] == 'h' ? (++f, 1) : 2; ++f; break;
        case 'l': size = f[1] == 'l' ? (++f, 4) : 3; ++f; break;
        case 'j': size = 5; ++f; break;
        case 'z': size = 6; ++f; break;
        case 't': size = 7; ++f; break;
        case 'L': size = 8; ++f; break;
        default: break;
        }
        const char c = *f ? *f++ : '\0';
        switch (c) {
        case 'd':
        case 'i': {
            intmax_t v;
            switch (size) {
            case 1: v = static_cast<signed char>(va_arg(ap, int)); break;
            case 2: v = static_cast<short>(va_arg(ap, int)); break;
            case 3: v = va_arg(ap, long); break;
            case 4: v = va_arg(ap, long long); break;
            case 5: v = va_arg(ap, intmax_t); break;
            case 6: v = static_cast<intmax_t>(static_cast<ptrdiff_t>(va_arg(ap, size_t))); break;
            case 7: v = va_arg(ap, ptrdiff_t); break;
            default: v = va_arg(ap, int); break;
            }
            const uintmax_t magnitude = v < 0 ? uintmax_t{0} - static_cast<uintmax_t>(v) : static_cast<uintmax_t>(v);
            Integer(out, s, magnitude, v < 0, 10, false, true);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            uintmax_t v;
            switch (size) {
            case 1: v = static_cast<unsigned char>(va_arg(ap, unsigned)); break;
            case 2: v = static_cast<unsigned short>(va_arg(ap, unsigned)); break;
            case 3: v = va_arg(ap, unsigned long); break;
            case 4: v = va_arg(ap, unsigned long long); break;
            case 5: v = va_arg(ap, uintmax_t); break;
            case 6: v = va_arg(ap, size_t); break;
            case 7: v = static_cast<uintmax_t>(static_cast<size_t>(va_arg(ap, ptrdiff_t))); break;
            default: v = va_arg(ap, unsigned); break;
            }
            Integer(out, s, v, false, c == 'u' ? 10 : 16, c == 'X', false);
            break;
        }
        case 'c': {
            const char ch = static_cast<char>(va_arg(ap, int));
            Field(out, s, nullptr, 0, 0, &ch, 1, false);
            break;
        }
        case 's': {
            const char* text = va_arg(ap, const char*);
            if (!text) text = "(null)";
            size_t n = 0;
            while ((s.precision < 0 || n < static_cast<size_t>(s.precision)) && text[n]) ++n;
            Field(out, s, nullptr, 0, 0, text, n, false);
            break;
        }
        case 'f':
        case 'F': {
            const double v = size == 8 ? static_cast<double>(va_arg(ap, long double)) : va_arg(ap, double);
            Fixed(out, s, v, c == 'F');
            break;
        }
        case '%':
            out.Put('%');
            break;
        default:
            result = -1;   // a conversion this formatter does not know
            break;
        }
        if (result < 0) break;
    }
    va_end(ap);
    if (size) buffer[out.count < out.room ? out.count : out.room] = '\0';
    if (result < 0) return -1;
    return out.count > 0x7FFFFFFF ? -1 : static_cast<int>(out.count);
}

}  // namespace hvx::rt
