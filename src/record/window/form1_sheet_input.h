#pragma once
// Connections of the sheet's input handlers, made once at the load (Sheet::connectKeyRules,
// PickLists::connectLists).
namespace talvenor {

class Form1;

void connectKeyRules(Form1& form);    // every input box's key-down to its key rule
void connectPickLists(Form1& form);   // the eight text and date fields and their lists
void connectKeypad(Form1& form);      // the keypad fields, Command4 and the two keypad lists

}  // namespace talvenor
