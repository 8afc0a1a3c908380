// Where cp1251 core text meets Qt's Unicode strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "text/cp1251.h"

inline QString FromCp(std::string_view bytes)
{
    const std::u16string u = Cp1251ToUtf16(bytes);
    // QChar holds one UTF-16 unit, so the buffer can be read in place. QString copies it by
    // explicit length before u is destroyed.
    return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

inline std::string ToCp(const QString& text)
{
    return Utf16ToCp1251(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
}
