#pragma once
// Plays a short wave file (the title sound) without waiting for it. Without an audio
// library, or without the file, it plays nothing and the caller goes on.

#include <QObject>
#include <QString>

namespace tavir {

class WavePlayer : public QObject {
    Q_OBJECT
public:
    explicit WavePlayer(QObject* parent = nullptr);
    ~WavePlayer() override;
    // False when the file is missing or sound is not available.
    bool play(const QString& path);
    void stop();
    static bool available();

private:
    QObject* m_effect = nullptr;   // the sound effect, when the audio library is present
};

} // namespace tavir
