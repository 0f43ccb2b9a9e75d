// Fixed texts: help, the licence paragraphs and the protocol feature lines.
#include <cstdio>
#include <cstring>

#include "interface/interface.h"

namespace tavik {

namespace {
// The first lines of help, in their long-standing order; every other command follows in table order.
constexpr const char* kFirstHelpWords[] = {
    "diagram", "exit", "go", "new", "level", "nodes", "nps", "perft", "post", "xboard", "test", "speed",
    "warranty", "distribution", "prove", "sd", "setboard", "undo", "remove", "force", "auto", "analyze",
    "analyzecm",
};

// The match is exact and case-sensitive. The second pass of print_help uses it to leave out what
// the first has already printed.
bool among_first_help_words(const char* word) {
    for (const char* w : kFirstHelpWords)
        if (std::strcmp(w, word) == 0) return true;
    return false;
}

// Gives the first row whose word matches exactly, or null when the table has none.
const Command* row_of(const char* word) {
    for (int i = 0; i < COMMAND_COUNT; ++i)
        if (std::strcmp(COMMANDS[i].word, word) == 0) return &COMMANDS[i];
    return nullptr;
}
}  // namespace

void print_help() {
    static const char kRule[] = "-------------------------------------------------";
    std::printf("\n%s\n\n", kRule);
    // A word without a row is skipped, so a command can leave the table without breaking help. A
    // word that has a row needs a help text there too, because this pass prints it unchecked.
    for (const char* word : kFirstHelpWords)
        if (const Command* c = row_of(word)) std::printf("%s\n", c->help);
    // A row with a null help text stays out of the list, so a command can exist without being
    // advertised here.
    for (int i = 0; i < COMMAND_COUNT; ++i)
        if (COMMANDS[i].help && !among_first_help_words(COMMANDS[i].word)) std::printf("%s\n", COMMANDS[i].help);
    std::printf("\n%s\n\n", kRule);
    // Help also changes state: board_display remains 0 after the return, until other code sets it.
    board_display = 0;
}

namespace {
// The caller passes the words before the colon, so print_warranty's lead ends in "version 2. From
// its sections 11 and 12:" and a blank line.
void print_licence_lead(const char* sections) {
    std::printf("%s is free software under the GNU General Public License, version 2. %s:\n\n", ENGINE_NAME,
                sections);
}
}  // namespace

void print_warranty() {
    print_licence_lead("From its sections 11 and 12");
    // The text itself is printf's format string, so a percent sign added to it would have to be
    // doubled. The same holds for the paragraphs below.
    std::printf(
        "  11. BECAUSE THE PROGRAM IS LICENSED FREE OF CHARGE, THERE IS NO WARRANTY\n"
        "FOR THE PROGRAM, TO THE EXTENT PERMITTED BY APPLICABLE LAW.  EXCEPT WHEN\n"
        "OTHERWISE STATED IN WRITING THE COPYRIGHT HOLDERS AND/OR OTHER PARTIES\n"
        "PROVIDE THE PROGRAM \"AS IS\" WITHOUT WARRANTY OF ANY KIND, EITHER EXPRESSED\n"
        "OR IMPLIED, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES OF\n"
        "MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE.  THE ENTIRE RISK AS\n"
        "TO THE QUALITY AND PERFORMANCE OF THE PROGRAM IS WITH YOU.  SHOULD THE\n"
        "PROGRAM PROVE DEFECTIVE, YOU ASSUME THE COST OF ALL NECESSARY SERVICING,\n"
        "REPAIR OR CORRECTION.\n\n");
    std::printf(
        "  12. IN NO EVENT UNLESS REQUIRED BY APPLICABLE LAW OR AGREED TO IN WRITING\n"
        "WILL ANY COPYRIGHT HOLDER, OR ANY OTHER PARTY WHO MAY MODIFY AND/OR\n"
        "REDISTRIBUTE THE PROGRAM AS PERMITTED ABOVE, BE LIABLE TO YOU FOR DAMAGES,\n"
        "INCLUDING ANY GENERAL, SPECIAL, INCIDENTAL OR CONSEQUENTIAL DAMAGES ARISING\n"
        "OUT OF THE USE OR INABILITY TO USE THE PROGRAM (INCLUDING BUT NOT LIMITED\n"
        "TO LOSS OF DATA OR DATA BEING RENDERED INACCURATE OR LOSSES SUSTAINED BY\n"
        "YOU OR THIRD PARTIES OR A FAILURE OF THE PROGRAM TO OPERATE WITH ANY OTHER\n"
        "PROGRAMS), EVEN IF SUCH HOLDER OR OTHER PARTY HAS BEEN ADVISED OF THE\n"
        "POSSIBILITY OF SUCH DAMAGES.\n\n");
}

void print_distribution() {
    print_licence_lead("From its section 1");
    std::printf(
        "  1. You may copy and distribute verbatim copies of the Program's\n"
        "source code as you receive it, in any medium, provided that you\n"
        "conspicuously and appropriately publish on each copy an appropriate\n"
        "copyright notice and disclaimer of warranty; keep intact all the\n"
        "notices that refer to this License and to the absence of any warranty;\n"
        "and give any other recipients of the Program a copy of this License\n"
        "along with the Program.\n\n"
        "You may charge a fee for the physical act of transferring a copy, and\n"
        "you may at your option offer warranty protection in exchange for a fee.\n\n");
}

// done=0 first: the option list is long, and the GUI waits for done=1 before it goes on.
void print_features() {
    std::printf("feature done=0\n");
    // With usermove=0 moves arrive bare, without a leading command word, and san=0 asks for them
    // in coordinate form.
    std::printf("feature ping=1 setboard=1 playother=0 san=0 usermove=0 time=1\n");
    // The two signal features at 0 tell the GUI not to send SIGINT or SIGTERM; reuse=1 lets one
    // process play game after game.
    std::printf("feature draw=0 sigint=0 sigterm=0 reuse=1 analyze=1\n");
    std::printf("feature myname=\"%s %s\"\n", ENGINE_NAME, ENGINE_VERSION);
    // These are xboard's names for the variants: ordinary chess is "normal" here, while the UCI
    // option calls it "chess".
    std::printf("feature variants=\"normal,bughouse,crazyhouse,suicide,giveaway,losers,antichess\"\n");
    // These two make the GUI send the memory and egtpath commands. egtpath_command compares the
    // name it receives with the same EGT_FORMAT, so both sides must keep using that constant.
    std::printf("feature memory=1 egt=\"%s\"\n", EGT_FORMAT);
    print_option_features();
    // done=1 stays last even within its line, since it tells the GUI that the list is complete.
    std::printf("feature colors=1 ics=0 name=0 pause=0 done=1\n");
}

}  // namespace tavik
