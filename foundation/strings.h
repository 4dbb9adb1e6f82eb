// Text helpers on byte strings and the debug output.
#pragma once

#include <string>

// Debug output: one line a call is the form every subsystem uses.
void debug_print(const std::string& text);
void debug_print_line(const std::string& text);
void debug_print_int(int value);
void no_op();

// Numbers as text.  The readers accept only text that is wholly a number and throw
// boost::bad_lexical_cast otherwise.
std::string int_to_string(int value);
std::string double_to_string(double value);
int string_to_int(const std::string& text);
double string_to_double(const std::string& text);

std::string to_upper(const std::string& text);
std::string to_lower(const std::string& text);
std::string trim(const std::string& text);
bool contains(const std::string& text, const std::string& needle);
char last_char(const std::string& text);
std::string with_trailing_char(const std::string& text, char c);
std::string string_from_bytes(const void* bytes, int count);

namespace paint {
// The value of a hexadecimal digit, either case; 0 for any other character.
int hex_digit_value(char c);
}

inline double min_double(double a, double b) { return a < b ? a : b; }
inline double max_double(double a, double b) { return a > b ? a : b; }
inline int min_int(int a, int b) { return a < b ? a : b; }
inline int max_int(int a, int b) { return a > b ? a : b; }
inline unsigned min_uint(unsigned a, unsigned b) { return a < b ? a : b; }
inline unsigned max_uint(unsigned a, unsigned b) { return a > b ? a : b; }

// Direction of (x, y) in radians, -pi..pi; 0 for the null vector.
double vector_angle(double x, double y);
