// The toolkit's message box: a modal form made for one question.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "forms/command_button.h"
#include "forms/form.h"
#include "forms/label.h"

namespace forms {

// Splits `text` into lines of at most `width` cells, breaking at blanks where it can.
std::vector<std::string> wrapText(std::string_view text, int width);

class MessageBoxForm : public Form {
public:
    MessageBoxForm(Application& app, std::string_view text, int style, std::string_view title);
    int run();  // shows the box modally; 1 OK, 2 Cancel

protected:
    void design() override;
    bool previewKey(const Event& e) override;

private:
    std::string title_;
    std::vector<std::string> lines_;
    bool twoButtons_;
    bool cancelDefault_;
    bool freshAnswer_;
    int answer_ = 0;
    std::vector<std::unique_ptr<Label>> labels_;
    CommandButton cmdOK_{*this, "cmdOK"};
    std::unique_ptr<CommandButton> cmdCancel_;
};

}  // namespace forms
