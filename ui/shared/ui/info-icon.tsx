/**
 * The circled "i" drawn as an inline picture: the shipped fonts have no glyph for U+24D8, so the
 * character would show as an empty box.
 */
export function InfoIcon() {
  return (
    <svg
      className="info-icon"
      width="1em"
      height="1em"
      viewBox="0 0 16 16"
      aria-hidden="true"
      focusable="false"
    >
      <circle cx="8" cy="8" r="7" fill="none" stroke="currentColor" strokeWidth="1.5" />
      <rect x="7.25" y="7" width="1.5" height="5" rx="0.5" fill="currentColor" />
      <circle cx="8" cy="4.6" r="1" fill="currentColor" />
    </svg>
  );
}
