// The core's codes by name: read from the core itself when it loads, and refused at start if any is
// unknown to it, so that the page and its workers never write one of the core's numbers.

const Names = {
  Cell: ['Outside', 'Hole', 'Chip', 'MarkedChip', 'MarkedHole'],
  Color: ['BackGround', 'Board', 'Chip', 'Target'],
  Hint: ['Jump', 'Solved', 'NoJumpLeft', 'CannotWin', 'NotKnown'],
  Size: ['Smaller', 'Bigger', 'Standard', 'Max'],
  Key: ['None', 'Shift', 'Control', 'Alt', 'Meta'],
  Button: ['Left', 'Middle', 'Right'],
  Box: ['Ok', 'Cancel', 'Yes', 'No', 'TakeBack'],
};

export function CodesOf(Core) {
  const Unknown = Core._qim_no_code();
  const Codes = {};
  for (const [Group, List] of Object.entries(Names)) {
    Codes[Group] = {};
    for (const Name of List) {
      const Value = Core.ccall('qim_code', 'number', ['string'], [`${Group}${Name}`]);
      if (Value === Unknown)
        throw new Error(`The game's core has no code ${Group}${Name}`);
      Codes[Group][Name] = Value;
    }
    Object.freeze(Codes[Group]);
  }
  return Object.freeze(Codes);
}
