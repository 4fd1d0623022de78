/*
 * Opens a JACK client without letting libjack launch a server, and closes it again on success.
 */
#include "platform/midi/JackServer.h"

#include <jack/jack.h>

namespace tessarel {

bool JackServer::answers()
{
    jack_status_t status {};
    jack_client_t* client = jack_client_open("TessarelPro", JackNoStartServer, &status);
    if (client == nullptr)
        return false;
    jack_client_close(client);
    return true;
}

}  // namespace tessarel
