#pragma once
// parlante*: a speaker button. It rests on frame 1; a click plays its phrase
// from frame 2 (at rest, while playing or done, every time), cutting the
// sounds around it or not as its variant says; frame N stops it.

#include "content/presentation_tables.h"
#include "runtime/display/clip.h"
#include "runtime/content/content_registry.h"

namespace lesson {

void bindSpeakerButton(rt::Clip& clip, const content::SpeakerButtonRow& row);
void registerSpeakerButton(rt::BehaviourRegistry& registry, const content::SpeakerButtonRow& row);

}  // namespace lesson
