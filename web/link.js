// The puzzle's own address: ?seed=N&d=D&w=W&h=H, the random numbers' seed it was made from, its
// difficulty and the generator's area, put in the address bar as soon as it is made, so that the address
// shared makes the very same puzzle anywhere, as the desktop's generator makes it from that seed.

const LargestSeed = 2n ** 64n - 1n;
const Params = () => new URLSearchParams(location.search);

// A whole number From..To written in decimal digits, or null.
function Whole(Text, From, To) {
  if (Text === null || !/^\d{1,20}$/.test(Text))
    return null;
  const N = BigInt(Text);
  return N >= BigInt(From) && N <= BigInt(To) ? N : null;
}

// What the address asks for: {Seed (a BigInt, or null for a random one), Difficulty, Area (or null for
// the viewport's), Refused (the words of a note when it asked for what cannot be)}.
export function Asked(LargestArea, LargestDifficulty) {
  const P = Params();
  const Result = { Seed: null, Difficulty: null, Area: null, Refused: '' };
  const Refuse = Words => {
    Result.Refused ||= Words;
  };
  if (P.has('seed')) {
    Result.Seed = Whole(P.get('seed'), 0n, LargestSeed);
    if (Result.Seed === null)
      Refuse(`The link's seed is not a whole number from 0 to ${LargestSeed}: this is another puzzle.`);
  }
  if (P.has('d')) {
    const D = Whole(P.get('d'), 1, LargestDifficulty);
    if (D === null)
      Refuse(`The link's difficulty is not a whole number from 1 to ${LargestDifficulty}: this puzzle has yours.`);
    else
      Result.Difficulty = Number(D);
  }
  if (P.has('w') || P.has('h')) {
    const W = Whole(P.get('w'), 3, LargestArea.Width);
    const H = Whole(P.get('h'), 3, LargestArea.Height);
    if (W === null || H === null)
      Refuse(`The link's board area is not from 3 x 3 to ${LargestArea.Width} x ${LargestArea.Height}: this puzzle fits the window.`);
    else
      Result.Area = { Width: Number(W), Height: Number(H) };
  }
  return Result;
}

// A random seed, as the two halves the core takes.
export function RandomSeed() {
  const Words = crypto.getRandomValues(new Uint32Array(2));
  return (BigInt(Words[1]) << 32n) | BigInt(Words[0]);
}

// The address of the puzzle in play; Made null for a puzzle read from a file, which no seed makes.
export function Show(Made) {
  const P = Params();
  for (const Name of ['seed', 'd', 'w', 'h'])
    P.delete(Name);
  const Own = Made ? new URLSearchParams({
    seed: String(Made.Seed), d: String(Made.Difficulty), w: String(Made.Area.Width), h: String(Made.Area.Height),
  }) : new URLSearchParams();
  for (const [Name, Value] of P)
    Own.append(Name, Value);
  document.getElementById('CopyLink1').disabled = !Made;
  const Query = Own.toString();
  history.replaceState(history.state, '', `${location.pathname}${Query ? `?${Query}` : ''}${location.hash}`);
}

// Copies the address; false when the browser would not.
export async function Copy() {
  try {
    await navigator.clipboard.writeText(location.href);
    return true;
  } catch {
    const Field = document.createElement('textarea');
    Field.value = location.href;
    Field.setAttribute('readonly', '');
    Field.className = 'unseen';
    document.body.append(Field);
    Field.select();
    let Copied = false;
    try {
      Copied = document.execCommand('copy');
    } catch {
      Copied = false;
    }
    Field.remove();
    return Copied;
  }
}
