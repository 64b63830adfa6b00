#pragma once
// Marks a function's printf-style format argument (its position) and first
// variadic argument for the compiler's format checks. With MinGW the plain
// "printf" kind means Microsoft's old C runtime, which knows no %zu; the
// programs get MinGW's own C99 printf there (libstdc++ asks for it), whose
// kind is "gnu_printf".
#if defined(__MINGW32__)
#define TAVRO_PRINTF_FORMAT(formatIndex, firstArgument) __attribute__((format(gnu_printf, formatIndex, firstArgument)))
#else
#define TAVRO_PRINTF_FORMAT(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
#endif
