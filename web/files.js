// Open and Save: a puzzle file's bytes are the core's, read from a file the player chooses or handed to
// the browser as a download.
import { Core, Decode, EncodedBytes, Text } from './core.js';
import * as Boxes from './dialogs.js';

const Chooser = document.getElementById('OpenDialog1');
let FileName = 'QIM.QIM';

export function ChooseFile() {
  Chooser.value = '';
  Chooser.click();
}

// Opened(Name) follows a file the core read, to be put in play; a file it refused is told in the error
// box, and the puzzle in play stays.
export function WireOpen(Opened) {
  Chooser.addEventListener('change', async () => {
    const Chosen = Chooser.files[0];
    if (!Chosen)
      return;
    const Bytes = new Uint8Array(await Chosen.slice(0, Core._qim_max_file_bytes()).arrayBuffer());
    const Refusal = Decode(Bytes, Chosen.name);
    if (Refusal) {
      await Boxes.ShowError(Refusal);
      return;
    }
    FileName = Chosen.name;
    Opened(Chosen.name);
  });
}

export function SavePuzzle() {
  const Bytes = EncodedBytes();
  if (!Bytes) {
    Boxes.ShowError(Text(Core._qim_error_text()));
    return;
  }
  Download(Bytes);
}

// A puzzle file's bytes handed to the browser, under the name of the file opened last.
export function Download(Bytes) {
  const Link = document.createElement('a');
  Link.href = URL.createObjectURL(new Blob([Bytes], { type: 'application/octet-stream' }));
  Link.download = /\.qim$/i.test(FileName) ? FileName : `${FileName}.QIM`;
  document.body.append(Link);
  Link.click();
  Link.remove();
  setTimeout(() => URL.revokeObjectURL(Link.href), 10000);
}
