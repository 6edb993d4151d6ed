/*
 * Turns a start-up status into fixed text for log lines; a value outside the four enumerators,
 * such as a cast 7, gives "Unknown".
 */
#include "marketing/ProcessStatus.h"

namespace VornGames::Marketing {

const char* ProcessStatusName(ProcessStatus status) {
    switch (status) {
        case ProcessStatus::None:
            return "None";
        case ProcessStatus::Working:
            return "Working";
        case ProcessStatus::Done:
            return "Done";
        case ProcessStatus::Failed:
            return "Failed";
    }
    return "Unknown";
}

}  // namespace VornGames::Marketing
