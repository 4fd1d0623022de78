/*
 * Answers the follower panel's questions and requests from the controller's current main score and
 * the document controller. The score pointer is fetched anew in each method that needs it, so a
 * change of main score takes effect at the next call. Beats, address and port fall back to zero or
 * an empty string when there is no score.
 */
#include "app/AppAntescofoHost.h"

#include <utility>

#include "app/Controller.h"
#include "app/DocumentController.h"
#include "document/score/ScoreView.h"

namespace tessarel {

AppAntescofoHost::AppAntescofoHost(Controller& controller, DocumentController& documents, Sender send)
    : m_controller(controller)
    , m_documents(documents)
    , m_send(std::move(send))
{
}

bool AppAntescofoHost::hasMainScore() const
{
    return m_controller.scoreView() != nullptr;
}

float AppAntescofoHost::beatsToCurrentMeasure() const
{
    const ScoreView* score = m_controller.scoreView();
    // With cMeasure() at 4, the span asked for runs from 0, 0.0 to 4, 0.0.
    return score != nullptr ? score->calcDurFromToInScore(0, 0.0f, score->cMeasure(), 0.0f) : 0.0f;
}

void AppAntescofoHost::sendImmediateMessage(const std::string& text)
{
    // Calling an empty std::function throws, so the sender is tested first; without a main score
    // the text is dropped.
    if (m_send && m_controller.scoreView() != nullptr)
        m_send(text);
}

void AppAntescofoHost::remoteAntescofoSave(const std::string& path)
{
    m_documents.remoteAntescofoSave(m_controller.scoreView(), path);
}

void AppAntescofoHost::saveAntescofoFirst()
{
    m_documents.saveAntescofoFirst(m_controller.scoreView());
}

void AppAntescofoHost::linkAntescofo()
{
    m_documents.linkAntescofo(m_controller.scoreView());
}

std::string AppAntescofoHost::getScoreFilePath() const
{
    return m_documents.getScoreFilePath().string();
}

std::string AppAntescofoHost::firstNetworkAddress() const
{
    const ScoreView* score = m_controller.scoreView();
    return score != nullptr ? score->fields().ipAddress[0] : std::string {};
}

int32_t AppAntescofoHost::firstNetworkPort() const
{
    const ScoreView* score = m_controller.scoreView();
    return score != nullptr ? score->fields().ipPort[0] : 0;
}

}  // namespace tessarel
