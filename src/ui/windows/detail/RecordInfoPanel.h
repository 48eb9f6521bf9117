#pragma once

class cModel;
class winHUDPanel;

// A record's information (name, who made and who last changed it, and when) in a floating panel.
namespace RecordInfoPanel {

// Shows the panel near the top left of the main screen and answers it; it goes when closed.
winHUDPanel* ShowInfoInHUDWindow(cModel& record);

}  // namespace RecordInfoPanel
