#pragma once
// Typed passwords should not outlive their use in freed memory: a string
// that held one is overwritten before it is emptied.

#include <QByteArray>
#include <QString>

// Overwrites the characters of AText when no other string shares them (a
// shared buffer would be copied first, leaving the original as it was), then
// empties it.
void gmWipeString(QString& AText);
// The same for the bytes of a password (its UTF-16 form before hashing).
void gmWipeBytes(QByteArray& ABytes);
