// Whole files written and read back byte for byte by the storage tests.
#pragma once

#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <string>

namespace qim {

inline void WriteBytes(const QString& FileName, const std::string& Bytes)
{
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    ASSERT_EQ(File.write(Bytes.data(), static_cast<qint64>(Bytes.size())), static_cast<qint64>(Bytes.size()));
}

inline std::string ReadBytes(const QString& FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return File.readAll().toStdString();
}

} // namespace qim
