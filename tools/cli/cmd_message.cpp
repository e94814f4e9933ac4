// message: the box that the program would show for a message number, with its parameters.
#include "app/messages.hpp"
#include "cli.hpp"
#include "json.hpp"
#include "support/files.hpp"

namespace tessaro::cli {

int CmdMessage(const Args& args, Output& out) {
  const ParsedArgs parsed = ParseArgs(args, {"--file", "--data"}, {});
  if (parsed.positional.empty()) throw UsageError{"message needs a NUMBER"};
  const std::string& numberText = parsed.positional[0];
  // At most 9 characters keeps std::stoi within int range: at most 999999999, at least -99999999.
  // A minus is accepted only as the first character, and a lone "-" is rejected.
  if (numberText.empty() || numberText.size() > 9 ||
      numberText.find_first_not_of("-0123456789") != std::string::npos ||
      numberText.find('-', 1) != std::string::npos || numberText == "-")
    throw UsageError{"NUMBER '" + numberText + "' is not a whole number"};
  const int number = std::stoi(numberText);
  // The parameters are the positionals after NUMBER. Their count is checked against kMsgParams.
  if (parsed.positional.size() - 1 > static_cast<std::size_t>(kMsgParams))
    throw UsageError{"at most 9 parameters"};

  MessageService service;
  for (std::size_t i = 1; i < parsed.positional.size(); ++i) {
    std::string param;
    if (!InputToCore(parsed.positional[i], param))
      throw UsageError{"parameter " + std::to_string(i) + " holds a character outside Windows-1252"};
    // Parameters are numbered from 1, in the order they were given.
    service.SetMsgParam(static_cast<int>(i), param);
  }
  // --file names the message file directly. Otherwise kMsgFileName is looked for in the resolved
  // data directory.
  const std::string file = parsed.Get("--file") ? *parsed.Get("--file")
                                                 : AddBackslash(DataDirectory(parsed)) + kMsgFileName;
  // A missing file shows the not-found box, as in the program.
  service.OpenMsgFile(file);
  const MessageBox box = service.BuildMsgBox(number);

  // The answers are written as a JSON array of numbers, e.g. [1,2] for two answers.
  std::string answers = "[";
  for (std::size_t i = 0; i < box.answers.size(); ++i) {
    if (i > 0) answers += ',';
    answers += std::to_string(box.answers[i]);
  }
  answers += "]";
  JsonObject o;
  o.Int("number", box.number);
  o.Bool("found", box.found);
  o.Int("kind", box.kind);
  o.Int("default", box.defaultButton);
  o.Text("title", box.title);
  o.Text("body", box.body);
  o.Raw("answers", answers);
  out.Line(o.str());
  return kExitOk;
}

}  // namespace tessaro::cli
