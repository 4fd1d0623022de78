#include "settings/MidiSystemChoice.h"

#include "platform/DefaultsStore.h"

namespace tessarel {

namespace {

bool midiSystemChoiceKnown(int32_t choice)
{
    return choice == MidiSystemChoice::automatic || choice == MidiSystemChoice::alsa || choice == MidiSystemChoice::jack;
}

}  // namespace

int32_t MidiSystemChoice::read(const DefaultsStore& store)
{
    if (!store.contains(key))
        return automatic;
    const int32_t choice = store.integerForKey(key);
    return midiSystemChoiceKnown(choice) ? choice : automatic;
}

void MidiSystemChoice::write(DefaultsStore& store, int32_t choice)
{
    if (!midiSystemChoiceKnown(choice) || choice == automatic)
        store.remove(key);
    else
        store.setInteger(key, choice);
    store.sync();
}

}  // namespace tessarel
