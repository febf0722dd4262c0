/*
 * Plays one sound at a time in the background where the build has Qt Multimedia, and otherwise
 * plays nothing. play and the destructor both go through stop, so a new sound ends the one before
 * it.
 */
#include "WavePlayer.h"

#include <QFileInfo>
#include <QUrl>

#ifdef TAVIR_HAVE_MULTIMEDIA
#include <QSoundEffect>
#endif

namespace tavir {

WavePlayer::WavePlayer(QObject* parent) : QObject(parent) {}

WavePlayer::~WavePlayer() { stop(); }

bool WavePlayer::available()
{
#ifdef TAVIR_HAVE_MULTIMEDIA
    return true;
#else
    return false;
#endif
}

bool WavePlayer::play(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile()) return false;
#ifdef TAVIR_HAVE_MULTIMEDIA
    stop();
    auto* effect = new QSoundEffect(this);
    effect->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    effect->play();
    m_effect = effect;
    return true;
#else
    return false;
#endif
}

void WavePlayer::stop()
{
#ifdef TAVIR_HAVE_MULTIMEDIA
    if (auto* effect = qobject_cast<QSoundEffect*>(m_effect)) {
        effect->stop();
        // Deleted from the event loop, so stop may run while the effect is still delivering a
        // signal.
        effect->deleteLater();
    }
#endif
    m_effect = nullptr;
}

} // namespace tavir
