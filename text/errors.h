// A failure that ends the running command: the window's handler shows what() in an error box.
// what() is UTF-8 (it may hold a file path).
#pragma once

#include <stdexcept>
#include <string>

class AppError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Division by zero, an invalid operation or an overflow in the calculation.
class ArithmeticError : public AppError {
public:
    using AppError::AppError;
};

// A file that cannot be opened, created or written.
class FileError : public AppError {
public:
    using AppError::AppError;
};
