#pragma once

#include <functional>
#include <string>

#include "interaction/panels/AntescofoPlayerHost.h"

namespace tessarel {

class Controller;
class DocumentController;

// The program behind the follower player panel: the main score's place and
// first channel, the follower score file chosen and written through the
// document controller, and the texts for channel 1 handed to the network.
class AppAntescofoHost : public AntescofoPlayerHost {
public:
    using Sender = std::function<void(const std::string& text)>;

    AppAntescofoHost(Controller& controller, DocumentController& documents, Sender send);

    bool hasMainScore() const override;
    float beatsToCurrentMeasure() const override;
    void sendImmediateMessage(const std::string& text) override;
    void remoteAntescofoSave(const std::string& path) override;
    void saveAntescofoFirst() override;
    void linkAntescofo() override;
    std::string getScoreFilePath() const override;
    std::string firstNetworkAddress() const override;
    int32_t firstNetworkPort() const override;

private:
    Controller& m_controller;
    DocumentController& m_documents;
    Sender m_send;
};

}  // namespace tessarel
