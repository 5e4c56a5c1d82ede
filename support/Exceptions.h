#pragma once

#include <QString>
#include <stdexcept>

// Base of the program's own errors. Nothing in the program catches them on the
// way up: the application's error report shows Message and the program goes on.
class ESorvError : public std::runtime_error
{
public:
    explicit ESorvError(const QString &message)
        : std::runtime_error(message.toStdString()), Message(message)
    {
    }
    QString Message;
};

// A list index outside 0..Count-1.
class EListError : public ESorvError
{
public:
    using ESorvError::ESorvError;
};

// The settings file could not be written ("Unable to write to %s").
class EIniFileError : public ESorvError
{
public:
    using ESorvError::ESorvError;
};

// A media player could not open or play its file; Message names the file and the reason.
class EMCIDeviceError : public ESorvError
{
public:
    using ESorvError::ESorvError;
};
