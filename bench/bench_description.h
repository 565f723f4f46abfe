#pragma once

#include <QByteArray>

// A description of `length` characters: lines of about 60 characters, CR LF between them.
inline QByteArray Description(int length)
{
    QByteArray text;
    while (text.size() < length)
        text += "Ala ma kota, a kot ma Al\xEA i jeszcze psa oraz rybki w akwarium\r\n";
    text.truncate(length);
    return text;
}
