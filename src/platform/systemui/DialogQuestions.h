#pragma once
// The dialog answerer of the questions seam (platform/system/Questions.h):
// message boxes, the database login and the file dialogs as real Qt dialogs.
// Programs that show windows install it at start; questions() then asks
// with it whenever the run is not unattended. UI thread only.

#include "platform/system/Questions.h"

namespace sys {

class DialogQuestions : public Questions {
public:
    int message(const Message& message) override;
    bool login(LoginRequest& request) override;
    bool fileName(FileRequest& request) override;
};

// Installs one process-wide DialogQuestions as the dialog answerer; calling
// it again changes nothing.
void installDialogQuestions();

}  // namespace sys
