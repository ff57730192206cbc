/** The product name in two runs: the brand weight, then a lighter tail. */
export function Wordmark() {
  return (
    <span class="wordmark">
      Van<span class="wordmark-tail">torr</span>
    </span>
  );
}
