// A rule of the core the page still reads for itself: the core's figures
// come generated into "@core/contract" and what it would accept now comes
// with each view, but whether a text from an alert is an address at all is
// asked before any action is made of it.

/**
 * Whether the core's firewall would take `text` as a source to block: four
 * decimal octets 0–255 of one to three digits, no leading zeros, nothing else
 * (the rule of sim/actions.cpp). Alerts name a host instead of an address
 * when the evidence came from inside, and such a name must not land in the
 * block box.
 */
export function isBlockableAddress(text: string): boolean {
  const octets = text.split(".");
  return octets.length === 4 && octets.every(isOctet);
}

function isOctet(text: string): boolean {
  if (!/^[0-9]{1,3}$/.test(text)) return false;
  if (text.length > 1 && text.startsWith("0")) return false;
  return Number(text) <= 255;
}
