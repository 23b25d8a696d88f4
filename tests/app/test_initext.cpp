/*
 * Checks that gbk::encode turns a four-character Chinese text into eight bytes and that
 * gbk::decode gives the same text back.
 */
#include "Gbk.h"
#include "IniText.h"

#include <gtest/gtest.h>

TEST(Gbk, RoundTripsChinese)
{
    const QString text = QStringLiteral("默认列表");
    const QByteArray bytes = gbk::encode(text);
    EXPECT_EQ(bytes.size(), 8);
    EXPECT_EQ(bytes, QByteArray("\xC4\xAC\xC8\xCF\xC1\xD0\xB1\xED"));
    EXPECT_EQ(gbk::decode(bytes), text);
}
