// RC4 and Base64 against published vectors.
#include "core/chiffrer.h"

#include <gtest/gtest.h>

using namespace vora;

TEST(RC4, PublishedVectors)
{
    struct Case { const char* cle; const char* texte; const char* hex; };
    const Case cases[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
    };
    // The table lists the key first, but xLIB_RC4 takes the text first and the key second.
    for (const Case& c : cases)
        EXPECT_EQ(xLIB_RC4(QByteArray(c.texte), QByteArray(c.cle)).toHex(), QByteArray(c.hex)) << c.cle;
    // An empty key gives an empty result even when there is text.
    EXPECT_TRUE(xLIB_RC4("abc", QByteArray()).isEmpty());
}

TEST(Base64, Rfc4648Vectors)
{
    struct Case { const char* in; const char* out; };
    // The last pair reaches the end of the alphabet: FF FE splits into the six-bit values 63, 63
    // and 56, hence "//4" and one "=" of padding.
    const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                          {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="}};
    for (const Case& c : cases)
        EXPECT_EQ(xLIB_Base64(QByteArray(c.in)), QString::fromLatin1(c.out)) << c.in;
    EXPECT_EQ(xLIB_Base64Car(0), QStringLiteral("A"));
    // 0 and 63 are the two ends of the alphabet; an index below it gives an empty string.
    EXPECT_EQ(xLIB_Base64Car(63), QStringLiteral("/"));
    EXPECT_EQ(xLIB_Base64Car(-1), QString());
}

TEST(Chiffrer, CipherThenBase64)
{
    // The expected text is built from the first RC4 vector above, so this checks that the cipher
    // runs before the Base64 step.
    EXPECT_EQ(LIB_Chiffrer(QStringLiteral("Plaintext"), QStringLiteral("Key"), false),
              QString::fromLatin1(QByteArray::fromHex("bbf316e8d940af0ad3").toBase64()));
    // With true as the last argument the text comes back as it went in, neither enciphered nor
    // encoded.
    EXPECT_EQ(LIB_Chiffrer(QStringLiteral("Plaintext"), QStringLiteral("Key"), true), QStringLiteral("Plaintext"));
    EXPECT_EQ(LIB_Chiffrer(QString(), QStringLiteral("Key"), false), QString());
    // No key, no cipher: nothing rather than the text in the clear.
    EXPECT_EQ(LIB_Chiffrer(QStringLiteral("secret"), QString(), false), QString());
    // Accented letters are enciphered by their Windows-1252 codes.
    EXPECT_EQ(LIB_Chiffrer(QStringLiteral("é"), QStringLiteral("Key"), false),
              QString::fromLatin1(xLIB_RC4(QByteArray("\xE9"), "Key").toBase64()));
}
