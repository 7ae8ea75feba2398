/** The product name in monospace with its second half in an accent span. */
export function Wordmark({ className }: { className: string }) {
  return (
    <span className={className}>
      Tavr<span className="wordmark-accent">imo</span>
    </span>
  );
}
