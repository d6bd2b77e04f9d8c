// Dates, times and numbers in the library's canonical forms: dates "yyyymmdd", times
// "hhmm" or "hhmmss"; validation, days of a month, rounding and small random numbers.
// Leap years follow the Gregorian rule (1900 and 2100 are not leap years).
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <utility>

namespace vora {

// Today as "yyyymmdd".
QString LIB_DateJour();

// Now as "hhmmss"; with a non-zero flag followed by two random digits.
QString LIB_HeureJour(int16_t aleatoire = 0);

// A random integer from `plusBas` to `plusBas + etendue - 1`.
int16_t LIB_Aleatoire(int16_t plusBas, int16_t etendue);

// The date of a "yyyymmdd" text; months and days out of range carry into the next unit.
// An unreadable year gives an invalid QDate.
QDate LIB_AAAAMMJJVersDate(const QString& texte);

// A date (or date and time) as "yyyymmdd"; a time as "hhmmss" followed by "00".
// A value that is no date gives its text unchanged.
QString LIB_DateVersAAAAMMJJ(const QVariant& valeur);
QString LIB_HeureVersHHMMSSCC(const QVariant& valeur);

template <typename T>
void LIB_Permuter(T& a, T& b)
{
    std::swap(a, b);
}

// A "yyyymmdd" text from "18000101" to "29991231" naming a real day; an empty (or blank)
// text is valid too.
bool LIB_DateValide(const QString& texte);

// "hhmm" (more characters are ignored) with hours 0 to 23 and minutes 0 to 59; empty is valid.
bool LIB_HeureValide(const QString& texte);

// Days in a month (30 for a month number outside 1 to 12).
int16_t LIB_JoursMois(int16_t annee, int16_t mois);

// Rounds halves away from zero at `decimales` decimals, without binary noise (2.675 gives 2.68).
double LIB_Arrondir(double nombre, int16_t decimales);

} // namespace vora
