// Machine services standing in for kernel32/advapi32/user32 calls: GetComputerNameA,
// GetUserNameA, GetEnvironmentStrings, GetUserDefaultLCID, GetLocaleInfoA, GetVersion and
// GetSysColor. There is no Windows here, so the values come from Linux and Qt, and each
// one a test needs to choose is a setting (an environment variable) read on every call.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace winapi {

// The host name; empty when it cannot be read.
QString computerName();

// The login name ($USER, else the password database); empty when it cannot be read.
QString userName();

// The process environment as "NAME=value" entries, in the system's order.
QStringList environmentStrings();

// The GetLocaleInfoA values the library reads.
enum LocaleType : int32_t {
    LOCALE_SDECIMAL = 14,
    LOCALE_SMONTHOUSANDSEP = 23,
    LOCALE_ICURRENCY = 27,
    LOCALE_SDATE = 29,
    LOCALE_STIME = 30,
    LOCALE_IDATE = 33,
};

// A regional value as Windows words it: separators as texts, ICURRENCY "0" to "3",
// IDATE "0" (m-d-y), "1" (d-m-y) or "2" (y-m-d). STIME is the text between the hours and the
// minutes of the short time format and SDATE that between its first two date fields, blanks
// around them dropped (a French-Canadian "HH 'h' mm" gives "h"); a blank the ANSI code page
// lacks comes as its no-break space. Taken from the program's QLocale (the
// system's unless the program set another as Qt's default) unless the
// setting VORA_LOCALE_<name> (VORA_LOCALE_SDECIMAL, VORA_LOCALE_SMONTHOUSANDSEP,
// VORA_LOCALE_ICURRENCY, VORA_LOCALE_SDATE, VORA_LOCALE_STIME, VORA_LOCALE_IDATE) is
// present, which then gives the value as is (it may be empty). Unknown types give "".
QString localeInfo(LocaleType type);

// The user's locale identifier: setting VORA_LCID, else from the program's QLocale
// (fr-CA 3084, en-CA 4105, en-US 1033, fr-FR 1036, en-GB 2057, else 1024).
int32_t userDefaultLcid();

// GetVersion's 32-bit value: setting VORA_WINDOWS_VERSION (hexadecimal, "0A280105" for
// Windows XP), else 0x23F00206 (version 6.2, build 9200: a later Windows).
uint32_t getVersion();

// GetSysColor for COLOR_WINDOW (5) and COLOR_BTNHIGHLIGHT (20) as 0x00BBGGRR, from the
// application palette when a GUI application runs, else white; other indexes give 0.
int32_t sysColor(int index);

} // namespace winapi
