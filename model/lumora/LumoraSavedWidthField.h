#pragma once

#include <cstdint>

#include "model/core/ArchiveContext.h"
#include "model/lumora/LMLumoraImage.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

// The pasteboard's width of a two-point Lumora object as a field of its own
// group: "f" in the typed stream, "savedWidth" in the keyed archive, each only
// under the activities LMLumoraImage names. Some classes read the keyed value
// without ever writing it.
template <class Owner>
typename FieldsOf<Owner>::Field lumoraSavedWidthField(std::int32_t group, bool keyedWrites)
{
    using F = FieldsOf<Owner>;
    auto encodeKeyed = keyedWrites ? +[](Owner& object, Coder& coder) {
        if (LMLumoraImage::writesSavedWidth(ArchiveContext::current().activity))
            coder.encodeFloatForKey(object.savedWidth(), "savedWidth");
    }
                                   : +[](Owner&, Coder&) {};
    return F::custom(
        group, "savedWidth",
        [](Owner& object, Coder& coder) {
            if (!LMLumoraImage::writesSavedWidth(ArchiveContext::current().activity))
                return;
            float width = object.savedWidth();
            coder.encodeValueOfObjCType("f", width);
        },
        [](Owner& object, Coder& coder) {
            if (!LMLumoraImage::readsSavedWidth(ArchiveContext::current().activity))
                return;
            float width = 0.0f;
            coder.decodeValueOfObjCType("f", width);
            object.setSavedWidth(width);
        },
        encodeKeyed,
        [](Owner& object, Coder& coder) {
            if (LMLumoraImage::readsSavedWidth(ArchiveContext::current().activity) &&
                coder.containsValueForKey("savedWidth"))
                object.setSavedWidth(coder.decodeFloatForKey("savedWidth"));
        },
        [](const Owner& from, Owner& to) { to.setSavedWidth(from.savedWidth()); })
        .typedAs("f", {"savedWidth"});
}

}  // namespace tessarel
