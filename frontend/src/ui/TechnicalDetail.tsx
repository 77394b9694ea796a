import { Disclosure } from './Disclosure';
import { RawText } from './RawText';

/** The system's own text behind words that told what went wrong, folded away; nothing when there is none. */
export function TechnicalDetail({ cause }: { cause: string | false | null | undefined }) {
  if (!cause) return null;
  return (
    <Disclosure summary="技术细节">
      <RawText>{cause}</RawText>
    </Disclosure>
  );
}
