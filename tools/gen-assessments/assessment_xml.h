#pragma once
// The content file of one assessment, written from its row: the root
// timeline with the frames, labels and members that the run addresses, and
// plain placeholder art (boxes, captions) in place of the course's artwork.

#include <string>

#include "content/assessments.h"

namespace genassess {

std::string assessmentXml(const content::AssessmentRow& row);

}  // namespace genassess
