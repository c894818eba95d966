#include "choose_answer.h"

#include <readout.h>

namespace readout::scan {

size_t chooseAnswer(const std::vector<Attempt>& attempts) {
    size_t winner = 0;
    int winnerVotes = 0;
    for (size_t i = 0; i < attempts.size(); ++i) {
        if (attempts[i].code != READOUT_OK || attempts[i].answer.empty()) continue;
        int votes = 0;
        for (const Attempt& other : attempts)
            if (other.code == READOUT_OK && other.answer == attempts[i].answer) ++votes;
        if (votes > winnerVotes) {
            winner = i;
            winnerVotes = votes;
        }
    }
    return winner;
}

}  // namespace readout::scan
