export interface Step {
  id: string;
  label: string;
}

export interface StepNavigatorProps {
  steps: readonly Step[];
  currentId: string;
  doneIds?: readonly string[];
  compact?: boolean;
  onSelect?: (id: string) => void;
}

type StepState = 'current' | 'done' | 'upcoming';
const MARKERS: Readonly<Record<StepState, string>> = { current: '●', done: '✓', upcoming: '○' };

export function StepNavigator({
  steps,
  currentId,
  doneIds = [],
  compact,
  onSelect,
}: StepNavigatorProps) {
  return (
    <nav className="phasenav" aria-label="Phase progress">
      <ol className={compact ? 'phasenav-list phasenav-compact' : 'phasenav-list'}>
        {steps.map((step) => {
          const state: StepState =
            step.id === currentId ? 'current' : doneIds.includes(step.id) ? 'done' : 'upcoming';
          const content = (
            <>
              <span className="phasenav-marker" aria-hidden="true">
                {MARKERS[state]}
              </span>
              <span className="phasenav-label">{step.label}</span>
            </>
          );
          return (
            <li
              key={step.id}
              className={`phasenav-step phasenav-${state}`}
              aria-current={state === 'current' ? 'step' : undefined}
            >
              {onSelect && state !== 'upcoming' ? (
                <button type="button" className="phasenav-jump" onClick={() => onSelect(step.id)}>
                  {content}
                </button>
              ) : (
                content
              )}
            </li>
          );
        })}
      </ol>
    </nav>
  );
}
