// Fixed texts: help, the licence paragraphs and the protocol feature lines.
#include <cstdio>

#include "interface/interface.h"

namespace tavik {

void print_help() {
    static const char kRule[] = "-------------------------------------------------";
    static const char* const kLines[] = {
        "diagram/d:       toggle diagram display\n",
        "exit/quit:       terminate Tavik\n",
        "go:              make Tavik play the side to move\n",
        "new:             start a new game\n",
        "level <x>:       the xboard style command to set time\n",
        "  <x> should be in the form: <a> <b> <c> where:\n",
        "  a -> moves to TC (0 if using an ICS style TC)\n",
        "  b -> minutes per game\n",
        "  c -> increment in seconds\n",
        "nodes:           outputs the number of nodes searched\n",
        "nps:             outputs Tavik's NPS in search\n",
        "perft <x>:       compute raw nodes to depth x\n",
        "post:            toggles thinking output\n",
        "xboard:          put Tavik into xboard mode\n",
        "test:            run an EPD testsuite\n",
        "speed:           test movegen and evaluation speed\n",
        "warranty:        show warranty details\n",
        "distribution:    show distribution details\n",
        "prove:           prove or disprove a win (asks for seconds)\n",
        "sd <x>:          limit thinking to depth x\n",
        "style <x>:       search style: classic (the default) or strong\n",
        "setboard <FEN>:  set board to a specified FEN string\n",
        "undo:            back up a half move\n",
        "remove:          back up a full move\n",
        "force:           disable computer moving\n",
        "auto:            computer plays both sides\n",
        "analyze:         start infinite analyzing actual position\n",
        "analyzecm:       start infinite analyzing actual position for checkmate\n",
    };
    std::printf("\n%s\n\n", kRule);
    for (const char* line : kLines) std::printf("%s", line);
    std::printf("\n%s\n\n", kRule);
    board_display = 0;
}

void print_warranty() {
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

void print_features() {
    std::printf("feature ping=1 setboard=1 playother=0 san=0 usermove=0 time=1\n");
    std::printf("feature draw=0 sigint=0 sigterm=0 reuse=1 analyze=1\n");
    std::printf("feature myname=\"%s %s\"\n", ENGINE_NAME, ENGINE_VERSION);
    std::printf("feature variants=\"normal,bughouse,crazyhouse,suicide,giveaway,losers\"\n");
    std::printf("feature colors=1 ics=0 name=0 pause=0 done=1\n");
}

}  // namespace tavik
