#pragma once
// A link service that opens nothing and remembers what it was asked to
// open, for tests of clicked hyperlinks.

#include "platform/LinkOpenService.h"

#include <QStringList>

class TRecordingLinks : public IuiLinkOpenService
{
public:
    QStringList opened;
    bool OpenLink(const QString& ATarget) override
    {
        opened += ATarget;
        return true;
    }
};
