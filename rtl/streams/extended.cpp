// Conversion between doubles and the 80-bit extended precision format of the
// component stream, done bit by bit so that it works on every processor.
#include "rtl/streams/filer.h"

#include <bit>
#include <cmath>
#include <cstring>

void DoubleToExtended(double Value, unsigned char Bytes[10])
{
    const auto bits = std::bit_cast<quint64>(Value);
    const bool negative = bits >> 63;
    const int exponent = int((bits >> 52) & 0x7FF);
    const quint64 fraction = bits & ((quint64(1) << 52) - 1);
    quint64 mantissa = 0;
    int e = 0;
    if (exponent == 0x7FF) {
        e = 0x7FFF;
        // Extended stores the leading 1 that a double implies, at bit 63; the 52 fraction bits
        // move up 11 to sit right below it.
        mantissa = (quint64(1) << 63) | (fraction << 11);
        if (fraction)
            mantissa |= quint64(1) << 62; // quiet NaN
    } else if (exponent != 0) {
        // Changes the exponent bias: 1.0 goes from 1023 to 16383.
        e = exponent - 1023 + 16383;
        mantissa = (quint64(1) << 63) | (fraction << 11);
    } else if (fraction != 0) {
        // A subnormal double is a normal extended number.
        mantissa = fraction << 11;
        // 15361 is 1 - 1023 + 16383, the exponent subnormals share. The smallest, fraction 1,
        // shifts by 52 and ends at 15309, which is 2 to the power -1074.
        e = 15361;
        const int shift = std::countl_zero(mantissa);
        mantissa <<= shift;
        e -= shift;
    }
    const quint16 signExp = quint16((negative ? 0x8000 : 0) | e);
    for (int i = 0; i < 8; ++i)
        Bytes[i] = static_cast<unsigned char>(mantissa >> (8 * i));
    Bytes[8] = static_cast<unsigned char>(signExp & 0xFF);
    Bytes[9] = static_cast<unsigned char>(signExp >> 8);
}

double ExtendedToDouble(const unsigned char Bytes[10])
{
    quint64 mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | Bytes[i];
    const quint16 signExp = quint16(Bytes[8] | (Bytes[9] << 8));
    const bool negative = signExp & 0x8000;
    const int e = signExp & 0x7FFF;
    double value;
    if (e == 0x7FFF)
        value = (mantissa << 1) == 0 ? HUGE_VAL : std::nan("");
    else if (mantissa == 0)
        value = 0.0;
    else
        value = std::ldexp(double(mantissa), e - 16383 - 63);
    return negative ? -value : value;
}
